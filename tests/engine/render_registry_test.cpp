// The renderer draws what the registry lists: exactly the mesh renderers and world texts
// whose objects are active in the hierarchy, through activation, parenting, destruction
// and the swap that keeps removal cheap.
#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/render.h"
#include "support/scene_fixture.h"

namespace {

using engine::MeshRenderer;
using engine::RenderRegistry;
using engine::TextMesh;

class RenderRegistryTest : public SceneTest {
 protected:
  static bool Listed(const MeshRenderer* m) {
    const auto& l = RenderRegistry::Get().meshes;
    return std::count(l.begin(), l.end(), m) == 1;
  }
  static size_t Count() { return RenderRegistry::Get().meshes.size(); }
};

TEST_F(RenderRegistryTest, MeshesAreListedWhileActiveInTheHierarchy) {
  size_t base = Count();
  engine::GameObject* root = Make("Root");
  engine::GameObject* child = Make("Child", root);
  auto* a = root->AddComponent<MeshRenderer>();
  auto* b = child->AddComponent<MeshRenderer>();
  auto* c = Make("Other")->AddComponent<MeshRenderer>();
  EXPECT_EQ(Count(), base + 3);
  EXPECT_TRUE(Listed(a) && Listed(b) && Listed(c));

  root->SetActive(false);  // the child goes with its parent; the others stay, once each
  EXPECT_FALSE(Listed(a));
  EXPECT_FALSE(Listed(b));
  EXPECT_TRUE(Listed(c));
  EXPECT_EQ(Count(), base + 1);

  child->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(Listed(a));
  EXPECT_FALSE(Listed(b));
  child->SetActive(true);
  EXPECT_TRUE(Listed(b));

  // Disabled is still listed: the renderer skips it, and enabling needs no new entry.
  a->enabled = false;
  EXPECT_TRUE(Listed(a));

  scene->DestroyImmediate(root);
  EXPECT_TRUE(Listed(c));
  EXPECT_EQ(Count(), base + 1);
  scene->Destroy(&c->gameObject());
  Step();
  EXPECT_EQ(Count(), base);
}

TEST_F(RenderRegistryTest, RemovalInAnyOrderKeepsTheRestListed) {
  size_t base = Count();
  std::vector<engine::GameObject*> objects;
  std::vector<MeshRenderer*> meshes;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(Make("M"));
    meshes.push_back(objects.back()->AddComponent<MeshRenderer>());
  }
  for (int i : {2, 0, 5}) objects[static_cast<size_t>(i)]->SetActive(false);
  for (int i : {1, 3, 4}) EXPECT_TRUE(Listed(meshes[static_cast<size_t>(i)])) << i;
  for (int i : {0, 2, 5}) EXPECT_FALSE(Listed(meshes[static_cast<size_t>(i)])) << i;
  for (int i : {5, 0, 2}) objects[static_cast<size_t>(i)]->SetActive(true);
  for (MeshRenderer* m : meshes) EXPECT_TRUE(Listed(m));
  EXPECT_EQ(Count(), base + 6);
}

TEST_F(RenderRegistryTest, WorldTextsFollowTheirObjects) {
  const auto& texts = RenderRegistry::Get().texts;
  size_t base = texts.size();
  engine::GameObject* plate = Make("Plate");
  auto* t = plate->AddComponent<TextMesh>();
  EXPECT_EQ(texts.size(), base + 1);
  plate->SetActive(false);
  EXPECT_EQ(texts.size(), base);
  plate->SetActive(true);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), t), 1);
  scene->DestroyImmediate(plate);
  EXPECT_EQ(texts.size(), base);
}

}  // namespace
