// The player's arena identity: a damaged id file is kept aside like a save,
// and the leftovers of an interrupted write are cleaned up.
#include <gtest/gtest.h>

#include "SavesFixture.h"
#include "host/UserIdStore.h"

namespace {

class UserIdTest : public SavesTest {
 protected:
  std::string idPath() const { return writable() + "host/user_id"; }
};

TEST_F(UserIdTest, ADamagedIdIsKeptAsideBeforeANewOneIsDrawn) {
  writeFile(idPath(), "not an id at all\n");
  writeFile(idPath() + ".tmp.Ab12Cd", "half a write");
  UserIdStore store(idPath());
  const std::string id = store.get();
  EXPECT_TRUE(UserIdStore::isValidUuid(id));
  EXPECT_EQ(readFile(idPath()), id + "\n");
  const auto aside = filesNamed("user_id.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(writable() + aside.front()), "not an id at all\n");
  EXPECT_TRUE(filesNamed(".tmp.").empty());
  // The next run keeps the new id.
  UserIdStore again(idPath());
  EXPECT_EQ(again.get(), id);
}

}  // namespace
