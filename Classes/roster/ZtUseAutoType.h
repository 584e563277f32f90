// How 24-hour operation of a business is paid for.
#pragma once

enum ZtUseAutoType : int {
  ZtUseAutoTypeCoin = 0,  // gold, `autoquest_currency_id1`
  ZtUseAutoTypeGem = 1,   // jewels, `autoquest_currency_id3`
};
