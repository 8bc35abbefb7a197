// Prefabs placed inside prefabs: cycles and the depth limit count across files.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets.h"
#include "engine/prefab.h"
#include "support/scene_fixture.h"

using namespace engine;

namespace {

// Gives each test a private asset root under /tmp, so a prefab written with Put as "A" can be
// loaded as "Prefab/A" without touching the real assets. The previous root is kept in oldRoot_ and
// put back in TearDown.
class NestingTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/rollrun-nesting-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    oldRoot_ = AssetRoot();
    std::filesystem::create_directories(root_ + "/Prefab");
    SetAssetRoot(root_);
    Resources::ClearCache();
  }
  void TearDown() override {
    Resources::ClearCache();
    SetAssetRoot(oldRoot_);
    std::filesystem::remove_all(root_);
    SceneTest::TearDown();
  }
  void Put(const std::string& name, const std::string& json) { std::ofstream(root_ + "/Prefab/" + name + ".json") << json; }
  static std::string Log() {
    std::string all;
    for (auto& l : Debug::Recent()) all += l.text + "\n";
    return all;
  }
  std::string root_, oldRoot_;
};

}  // namespace

TEST_F(NestingTest, APrefabThatPlacesItselfIsACycleAndIsLeftOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* report;
  } cases[] = {
      {"itself as a child",
       {{"A", R"({"name": "A", "children": [{"name": "Keep"}, {"prefab": "Prefab/A"}]})"}},
       "Prefab/A.json: prefab cycle: Prefab/A.json > Prefab/A.json"},
      {"itself as its root", {{"A", R"({"prefab": "Prefab/A", "name": "A"})"}}, "prefab cycle: Prefab/A.json > Prefab/A.json"},
      {"through another",
       {{"A", R"({"name": "A", "children": [{"name": "Keep"}, {"prefab": "Prefab/B"}]})"},
        {"B", R"({"name": "B", "children": [{"name": "C", "children": [{"prefab": "Prefab/A"}]}]})"}},
       "prefab cycle: Prefab/A.json > Prefab/B.json > Prefab/A.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the name A with different contents, so a prefab cached by the previous case
    // must not answer this load.
    Resources::ClearCache();
    // Old messages go too; otherwise the cycle reported by an earlier case could satisfy this
    // one's search.
    Debug::ClearRecent();
    for (auto& [name, json] : c.files) Put(name, json);
    Prefab* a = Resources::Load("Prefab/A");
    ASSERT_TRUE(a);
    GameObject* o = Instantiate(*a);
    EXPECT_NE(Log().find(c.report), std::string::npos) << Log();
    // When A is its own root there is no Keep child to look for, and a null result is accepted. In
    // the other cases only the offending placement is dropped, so its sibling Keep must survive.
    if (o && std::string(c.name) != "itself as its root") {
      EXPECT_TRUE(o->transform().Find("Keep"));
    }
  }
}

// Guards against treating any repeated file as a cycle: Leaf is placed twice, but neither
// placement lies inside the other. The distinct names L1 and L2 let Find tell the two apart.
TEST_F(NestingTest, TheSamePrefabTwiceSideBySideIsNoCycle) {
  Put("Leaf", R"({"name": "Leaf", "children": [{"name": "Inner"}]})");
  Put("Pair", R"({"name": "Pair", "children": [{"prefab": "Prefab/Leaf", "name": "L1"}, {"prefab": "Prefab/Leaf", "name": "L2"}]})");
  GameObject* o = Instantiate(*Resources::Load("Prefab/Pair"));
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->transform().Find("L1/Inner"));
  EXPECT_TRUE(o->transform().Find("L2/Inner"));
  EXPECT_EQ(Log().find("cycle"), std::string::npos) << Log();
}

TEST_F(NestingTest, TheDepthLimitCountsEveryLevelOfEveryFile) {
  // 40 files, each two levels deep and placing the next: 80 levels in all, though no one
  // file is deeper than two.
  for (int i = 0; i < 40; ++i)
    Put("N" + std::to_string(i), R"({"name": "N)" + std::to_string(i) + R"(", "children": [{"name": "step", "children": [)" +
                                     (i + 1 < 40 ? R"({"prefab": "Prefab/N)" + std::to_string(i + 1) + "\"}" : std::string()) +
                                     "]}]}");
  GameObject* o = Instantiate(*Resources::Load("Prefab/N0"));
  ASSERT_TRUE(o);
  const std::string log = Log();
  EXPECT_NE(log.find("nodes nest deeper than 64 levels (in Prefab/N0.json > Prefab/N1.json > "), std::string::npos) << log;
  EXPECT_TRUE(o->transform().Find("step/N1/step"));
  // What is within the limit is built: 64 levels are 32 files.
  int levels = 0;
  // Counts steps from parent to child, not objects. With the root at depth 0, Ni sits at depth 2i
  // and its "step" at 2i + 1, so 64 steps end at N32.
  for (Transform* t = &o->transform(); !t->children().empty(); t = t->children()[0]) ++levels;
  EXPECT_EQ(levels, 64);
}
