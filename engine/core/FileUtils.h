// OLD NAMES BEGIN: the earlier header name, for the files not yet moved
// to engine/core/Files.h. Remove once nothing includes it.
#pragma once
#include "engine/core/Files.h"
// OLD NAMES END
