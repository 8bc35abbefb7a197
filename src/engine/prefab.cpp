/*
 * Turns JSON prefab and scene files into live object trees, copies live trees, and writes
 * component fields back to JSON. Loading makes two passes over the same JSON: BuildNode and
 * BuildBody create the objects and fill in plain values, then the PendingRefs gathered on the way
 * are read again to connect references, which may point at objects built later. After that come
 * the OnAfterLoad calls, and activation of the root is last. Two pieces of state outlive a call:
 * the cache of parsed prefabs and the chain of files being built, which stops cycles and runaway
 * depth.
 */
#include "engine/prefab.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/scene.h"

namespace engine {

using nlohmann::json;

// Keeps the whole parsed document, since it is read again for each copy made and pending
// references point into it while a copy is built.
struct PrefabData {
  json root;
};

// The body reads data_ because the parameter has already been moved from. The name is looked up
// only on an object root, as json::value throws on other kinds.
Prefab::Prefab(std::string path, std::unique_ptr<PrefabData> data) : path_(std::move(path)), data_(std::move(data)) {
  if (data_->root.is_object()) name_ = data_->root.value("name", std::string());
}
// Defined here, where PrefabData is complete, because unique_ptr needs the full type to delete it.
Prefab::~Prefab() = default;

// ---- JSON values -------------------------------------------------------------------

json ToJson(Vector3 v) { return json::array({v.x, v.y, v.z}); }
// Alpha is written even when it is 1, so a dumped colour has four numbers and takes the last
// branch of FromJson.
json ToJson(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Demands exactly n numbers. It writes as it goes, so a failure can leave `out` half changed: [1,
// "a", 3] stores the 1 and then returns false. Callers must ignore the target on false or pass in
// a temporary.
static bool Floats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
// Fills x, y and z as consecutive floats starting at x, so the order of the members has to match
// the order in the array.
bool FromJson(const json& j, Vector3& v) { return Floats(j, &v.x, 3); }
bool FromJson(const json& j, Vector2& v) { return Floats(j, &v.x, 2); }
// Takes a hex string, three numbers with alpha 1, or four numbers. "#FF8000" gives 255/255 = 1,
// 128/255 = about 0.502, 0, and alpha 1 because the string has 7 characters.
bool FromJson(const json& j, Color& c) {
  if (j.is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
    // stoi throws when it can read no number from a pair. The colour is assigned only after all
    // pairs are read, so c is untouched in that case.
    try {
      c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    } catch (...) {
      return false;
    }
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    c.a = 1;
    return Floats(j, &c.r, 3);
  }
  return Floats(j, &c.r, 4);
}
// The length picks the meaning: three numbers are Euler angles, the form JsonWriter dumps, and
// four are the raw components from x on.
bool FromJson(const json& j, Quaternion& q) {
  if (j.is_array() && j.size() == 3) {
    Vector3 e;
    if (!FromJson(j, e)) return false;
    q = Quaternion::Euler(e);
    return true;
  }
  return Floats(j, &q.x, 4);
}

// ---- reading fields ----------------------------------------------------------------

namespace {

// What paths are resolved against. The root is null during pass 1 and must be set before pass 2,
// where relative paths are dereferenced through it. Readers keep a reference to the context, so it
// has to outlive them.
struct LoadContext {
  std::string file;
  GameObject* root = nullptr;
  std::vector<GameObject*>* sceneRoots = nullptr;  // for "/Root/..." paths in scene files
};

// An empty path or "." is the root itself, a leading slash starts from a named root object, and
// anything else is looked up below ctx.root. For "/Track/Lights/Lamp", `first` is "Track" and
// "Lights/Lamp" is searched for under it. A root with the right name but without the rest of the
// path does not end the search; the next root is tried.
GameObject* ResolvePath(const LoadContext& ctx, const std::string& path) {
  if (path.empty() || path == ".") return ctx.root;
  if (path[0] == '/') {
    std::string rest = path.substr(1);
    size_t slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    auto tryRoot = [&](GameObject* r) -> GameObject* {
      if (!r || r->name != first) return nullptr;
      if (slash == std::string::npos) return r;
      Transform* t = r->transform().Find(rest.substr(slash + 1));
      return t ? &t->gameObject() : nullptr;
    };
    // Roots of the scene file being loaded win over roots of the same name in the current scene.
    if (ctx.sceneRoots)
      for (GameObject* r : *ctx.sceneRoots)
        if (GameObject* g = tryRoot(r)) return g;
    if (Scene* s = Scene::Current())
      for (GameObject* r : s->Roots())
        if (GameObject* g = tryRoot(r)) return g;
    return nullptr;
  }
  Transform* t = ctx.root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Pass 1 fills values; pass 2 (refsOnly) resolves references once the tree exists.
class JsonReader final : public FieldVisitor {
 public:
  // Keeps pointers to the JSON and the context, not copies, so both must live as long as the
  // reader.
  JsonReader(const json& obj, const LoadContext& ctx, std::string where, bool refsOnly)
      : cur_(&obj), ctx_(ctx), where_(std::move(where)), refsOnly_(refsOnly) {}

  void Field(const char* n, bool& v) override { Read(n, v, &json::is_boolean); }
  // Accepts any number, dropping the fraction (2.7 reads as 2), and takes true and false as 1 and
  // 0.
  void Field(const char* n, int& v) override {
    if (const json* j = Find(n)) {
      if (refsOnly_) return;
      if (j->is_number())
        v = j->get<int>();
      else if (j->is_boolean())
        v = j->get<bool>() ? 1 : 0;
      else
        Bad(n);
    }
  }
  void Field(const char* n, float& v) override { Read(n, v, &json::is_number); }
  void Field(const char* n, double& v) override { Read(n, v, &json::is_number); }
  // A bare number is accepted as its JSON text, so 42 reads as "42".
  void Field(const char* n, std::string& v) override {
    if (const json* j = Find(n)) {
      if (refsOnly_) return;
      if (j->is_string())
        v = j->get<std::string>();
      else if (j->is_number())
        v = j->dump();
      else
        Bad(n);
    }
  }
  void Field(const char* n, Vector2& v) override { ReadWith(n, v); }
  void Field(const char* n, Vector3& v) override { ReadWith(n, v); }
  void Field(const char* n, Quaternion& v) override { ReadWith(n, v); }
  void Field(const char* n, Color& v) override { ReadWith(n, v); }
  // Does its work in pass 2 only, since the target may not have been built in pass 1. A missing
  // key leaves the reference as it is, while an explicit null clears it. Set can refuse an object
  // that was found, and that is logged like a path that leads nowhere.
  void FieldRef(const char* n, RefSlot& slot) override {
    const json* j = Find(n);
    if (!j || !refsOnly_) return;
    if (j->is_null()) {
      slot.Clear();
      return;
    }
    if (!j->is_string()) return Bad(n);
    std::string path = j->get<std::string>();
    GameObject* target = ResolvePath(ctx_, path);
    if (!target || !slot.Set(target))
      Debug::LogError(ctx_.file + ": " + where_ + "." + Name(n) + ": no object or component at \"" + path + "\"");
  }
  // Both passes walk the elements, because references may sit inside them, but only pass 1 sets
  // the length; pass 2 works on the elements already filled. The smaller of the two sizes keeps
  // the index within both the list and the JSON array.
  void FieldList(const char* n, ListSlot& slot) override {
    const json* j = Find(n);
    if (!j) return;
    if (!j->is_array()) return Bad(n);
    if (!refsOnly_) slot.Resize(j->size());
    size_t count = std::min(slot.Size(), j->size());
    for (size_t i = 0; i < count; ++i) {
      // Saved and restored so that a list inside a list element hands the outer element back when
      // it is done.
      const json* saved = element_;
      element_ = &(*j)[i];
      slot.VisitElement(i, *this);
      element_ = saved;
    }
  }
  // Field names inside the struct are looked up in its own JSON object, so cur_ moves there for
  // the visit. Clearing element_ keeps an unnamed field in the struct from reading the enclosing
  // list's element.
  void FieldStruct(const char* n, StructSlot& slot) override {
    const json* j = Find(n);
    if (!j) return;
    if (!j->is_object()) return Bad(n);
    const json* savedCur = cur_;
    const json* savedEl = element_;
    cur_ = j;
    element_ = nullptr;
    slot.Visit(*this);
    cur_ = savedCur;
    element_ = savedEl;
  }
  // Assets do not depend on the tree, so pass 1 handles them completely: null empties the slot, a
  // string loads by path, and an object describes the asset's fields in place.
  void FieldAsset(const char* n, AssetSlot& slot) override {
    const json* j = Find(n);
    if (!j || refsOnly_) return;
    if (j->is_null()) return slot.Set(nullptr);
    if (j->is_string()) {
      slot.Load(j->get<std::string>());
      if (!slot.Get()) Debug::LogError(ctx_.file + ": " + where_ + "." + Name(n) + ": no asset \"" + j->get<std::string>() + "\"");
      return;
    }
    if (j->is_object()) {
      const json* savedCur = cur_;
      const json* savedEl = element_;
      cur_ = j;
      element_ = nullptr;
      slot.VisitInline(*this);
      cur_ = savedCur;
      element_ = savedEl;
      return;
    }
    Bad(n);
  }

 private:
  std::string Name(const char* n) const { return *n ? n : "[]"; }
  // An empty name means the current list element. Null is returned only when there is nothing to
  // read; a key holding a JSON null gives a valid pointer, which lets callers tell "absent" from
  // "null".
  const json* Find(const char* n) const {
    if (!*n) return element_;
    if (!cur_->is_object()) return nullptr;
    auto it = cur_->find(n);
    return it == cur_->end() ? nullptr : &*it;
  }
  // Silent in pass 2, which walks the same lists and structs again and would repeat their errors.
  void Bad(const char* n) const {
    if (!refsOnly_) Debug::LogError(ctx_.file + ": " + where_ + "." + Name(n) + ": value of the wrong kind");
  }
  // `check` is the json test for the accepted kind. On a missing key or a wrong kind, v keeps the
  // value the component was created with.
  template <class T>
  void Read(const char* n, T& v, bool (json::*check)() const noexcept) {
    const json* j = Find(n);
    if (!j || refsOnly_) return;
    if ((j->*check)())
      v = j->get<T>();
    else
      Bad(n);
  }
  // Parses into a copy because FromJson may fail after writing some parts; v changes only as a
  // whole.
  template <class T>
  void ReadWith(const char* n, T& v) {
    const json* j = Find(n);
    if (!j || refsOnly_) return;
    T tmp = v;
    if (FromJson(*j, tmp))
      v = tmp;
    else
      Bad(n);
  }

  const json* cur_;
  const json* element_ = nullptr;
  const LoadContext& ctx_;
  std::string where_;
  bool refsOnly_;
};

// A component whose references wait for pass 2. `fields` points into the parsed document, so that
// document must stay alive and unchanged until the pass is over.
struct PendingRefs {
  const json* fields;
  Component* component;
  std::string where;
};

// An integer is used as it stands and a string goes through the layer names. An unknown name is
// logged and gives layer 0; other kinds of value give 0 as well.
int LayerFrom(const json& j, const LoadContext& ctx, const std::string& where) {
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_string()) {
    int l = LayerMask::NameToLayer(j.get<std::string>());
    if (l >= 0) return l;
    Debug::LogError(ctx.file + ": " + where + ": unknown layer \"" + j.get<std::string>() + "\"");
  }
  return 0;
}

// Touches only what the node mentions, which lets a node that places a prefab override parts of
// it: with "scale" alone, the prefab's own position and rotation remain. BuildNode calls this
// after parenting, so the transform values are relative to the parent.
void ApplyCommon(const json& node, GameObject& o, const LoadContext& ctx, const std::string& where) {
  Transform& t = o.transform();
  Vector3 v;
  Quaternion q;
  if (auto it = node.find("name"); it != node.end() && it->is_string()) o.name = it->get<std::string>();
  if (auto it = node.find("layer"); it != node.end()) o.layer = LayerFrom(*it, ctx, where);
  if (auto it = node.find("tag"); it != node.end() && it->is_string()) o.tag = it->get<std::string>();
  if (auto it = node.find("position"); it != node.end() && FromJson(*it, v)) t.SetLocalPosition(v);
  if (auto it = node.find("rotation"); it != node.end() && FromJson(*it, q)) t.SetLocalRotation(q);
  if (auto it = node.find("scale"); it != node.end() && FromJson(*it, v)) t.SetLocalScale(v);
}

// Nesting across files: the prefab and scene files being built, outermost first, and the
// depth of the node that placed the innermost one. A prefab that places itself, directly
// or through others, is a cycle; the depth limit counts every level of every file.
constexpr int kMaxDepth = 64;
struct Nesting {
  std::vector<std::string> files;
  int baseDepth = 0;
};
// One chain shared by all builds, so that a prefab reached through several files still sees the
// files around it.
Nesting& CurrentNesting() {
  static Nesting n;
  return n;
}

// Joins the chain for messages: files a.json and b.json with `last` a.json give "a.json > b.json >
// a.json".
std::string NestingPath(const std::vector<std::string>& files, const std::string& last = {}) {
  std::string out;
  for (const std::string& f : files) out += (out.empty() ? "" : " > ") + f;
  if (!last.empty()) out += (out.empty() ? "" : " > ") + last;
  return out;
}

// Enters `file` for the life of the guard; entered() is false (and an error logged) when
// the file is already being built, a cycle.
class NestingGuard {
 public:
  // The old base depth is saved before it is replaced. n_ must stay declared ahead of savedBase_,
  // which is initialised from it.
  NestingGuard(const std::string& file, int baseDepth) : n_(CurrentNesting()), savedBase_(n_.baseDepth) {
    if (std::find(n_.files.begin(), n_.files.end(), file) != n_.files.end()) {
      Debug::LogError(file + ": prefab cycle: " + NestingPath(n_.files, file) + "; the nested copy is left out");
      return;
    }
    n_.files.push_back(file);
    n_.baseDepth = baseDepth;
    entered_ = true;
  }
  // A guard that was refused pushed nothing, so popping here would remove the entry of the guard
  // further out.
  ~NestingGuard() {
    if (!entered_) return;
    n_.files.pop_back();
    n_.baseDepth = savedBase_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  Nesting& n_;
  int savedBase_;
  bool entered_ = false;
};

// Declared ahead because nodes, their bodies and nested prefabs build each other recursively.
GameObject* BuildNode(const json& node, Transform* parent, const LoadContext& ctx, std::vector<PendingRefs>& refs,
                      const std::string& where, int depth);
GameObject* InstantiateJson(const json& rootNode, const std::string& file, Transform* parent, bool worldStays,
                            bool cloneName, bool activate, int baseDepth = 0);

// Adds the node's components, then its children. On a node that places a prefab these come on top
// of what the prefab already has. An unknown component type is logged and skipped, and the rest of
// the node is still built.
void BuildBody(const json& node, GameObject& o, const LoadContext& ctx, std::vector<PendingRefs>& refs,
               const std::string& where, int depth) {
  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (const json& cj : *it) {
      std::string type = cj.is_object() ? cj.value("type", std::string()) : std::string();
      auto comp = ComponentRegistry::Create(type);
      if (!comp) {
        Debug::LogError(ctx.file + ": " + where + ": unknown component type \"" + type + "\"");
        continue;
      }
      Component* c = o.AddComponent(std::move(comp));  // object is inactive: no hooks yet
      JsonReader reader(cj, ctx, where + "." + type, false);
      c->Reflect(reader);
      // Queued even if the component has no references; pass 2 finds that out by reflecting it
      // again. The same list drives OnAfterLoad, so its order is the order of those calls.
      refs.push_back({&cj, c, where + "." + type});
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const json& child : *it) BuildNode(child, &o.transform(), ctx, refs, where, depth + 1);
}

// Builds one node and everything below it, or returns null if the node is left out. `where` is the
// path of the parent within the file, used for messages. At depth 0 the active flag is not
// applied: the caller activates the root once references are set.
GameObject* BuildNode(const json& node, Transform* parent, const LoadContext& ctx, std::vector<PendingRefs>& refs,
                      const std::string& where, int depth) {
  Scene* scene = Scene::Current();
  if (!node.is_object()) {
    Debug::LogError(ctx.file + ": " + where + ": a node must be an object");
    return nullptr;
  }
  // Depth counts across files. A prefab placed by a node at total depth 3 has its root at 3 + 0
  // and that root's children at 3 + 1. Level 64 is still built and 65 is refused.
  const int totalDepth = CurrentNesting().baseDepth + depth;
  if (totalDepth > kMaxDepth) {
    Debug::LogError(ctx.file + ": " + where + ": nodes nest deeper than " + std::to_string(kMaxDepth) +
                    " levels (in " + NestingPath(CurrentNesting().files) + "); the rest is left out");
    return nullptr;
  }
  GameObject* o = nullptr;
  std::string name = node.value("name", std::string("GameObject"));
  std::string here = where.empty() ? name : where + "/" + name;
  if (auto it = node.find("prefab"); it != node.end() && it->is_string()) {
    Prefab* inner = Resources::Load(it->get<std::string>());
    // Load has already logged the reason.
    if (!inner) return nullptr;
    // The copy waits inactive with the rest of the tree. Its root takes this node's level
    // and its levels count on from here.
    o = InstantiateJson(inner->data().root, inner->path(), nullptr, false, false, false, totalDepth);
    if (!o) return nullptr;
    // The prefab's own flag is the fallback; an "active" on the placing node takes precedence.
    bool active = inner->data().root.value("active", true);
    o->transform().SetParent(parent, false);
    if (depth > 0) o->SetActive(node.value("active", active));
  } else {
    o = scene->CreateInactive(name);
    if (parent) o->transform().SetParent(parent, false);
    if (depth > 0) o->SetActive(node.value("active", true));
  }
  // For a placed prefab this runs after the inner InstantiateJson has returned, so the inner
  // components have had OnAfterLoad before these overrides are applied.
  ApplyCommon(node, *o, ctx, here);
  BuildBody(node, *o, ctx, refs, here, depth);
  return o;
}

// Runs the full sequence for one file and returns null if there is no current scene, the file is
// already being built, or the root cannot be built. A nested prefab goes through it too, with
// `activate` false, so its references are resolved against its own root and not the outer one.
GameObject* InstantiateJson(const json& rootNode, const std::string& file, Transform* parent, bool worldStays,
                            bool cloneName, bool activate, int baseDepth) {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  LoadContext ctx{file, nullptr, nullptr};
  std::vector<PendingRefs> refs;
  // The root waits inactive until every field and reference is in place.
  bool active = rootNode.is_object() ? rootNode.value("active", true) : true;
  GameObject* root = nullptr;
  {
    // Only the building nests: hooks and look-ups after it start a fresh chain.
    NestingGuard guard(file, baseDepth);
    if (!guard.entered()) return nullptr;
    root = BuildNode(rootNode, nullptr, ctx, refs, "", 0);
  }
  if (!root) return nullptr;
  // Relative paths start here, so this must precede the pass over the references.
  ctx.root = root;
  for (auto& r : refs) {
    JsonReader reader(*r.fields, ctx, r.where, true);
    r.component->Reflect(reader);
  }
  // A separate loop, so that the references of all queued components are set before the first
  // OnAfterLoad runs.
  for (auto& r : refs) r.component->OnAfterLoad();
  if (cloneName) root->name += "(Clone)";
  if (parent) root->transform().SetParent(parent, worldStays);
  // Comes last, so that the object is already under its parent when it becomes active.
  if (activate) root->SetActive(active);
  return root;
}

// Prefabs by path without ".json". The transparent std::less<> lets find take a string_view
// without building a string, and unique_ptr keeps a Prefab's address fixed as the map grows.
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> cache;
  return cache;
}

}  // namespace

// Exceptions are turned off in the parser, so bad text comes back as a discarded value and ends in
// a logged null.
std::unique_ptr<Prefab> Resources::FromJsonText(std::string_view text, std::string path) {
  auto data = std::make_unique<PrefabData>();
  data->root = json::parse(text.begin(), text.end(), nullptr, false);
  if (data->root.is_discarded() || !data->root.is_object()) {
    Debug::LogError(path + ": not a valid prefab (JSON object expected)");
    return nullptr;
  }
  return std::make_unique<Prefab>(std::move(path), std::move(data));
}

// The cache owns the prefab; the returned pointer is good until ClearCache. Failures are not
// cached, so a later call tries the file again and logs again. The prefab's own path includes
// ".json", unlike the key.
Prefab* Resources::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::string file = std::string(path) + ".json";
  auto text = ReadAssetText(file);
  if (!text) {
    Debug::LogError("Resources.Load: no prefab at \"" + std::string(path) + "\"");
    return nullptr;
  }
  auto prefab = FromJsonText(*text, file);
  // Taken before the move, which empties `prefab`.
  Prefab* raw = prefab.get();
  if (prefab) cache.emplace(std::string(path), std::move(prefab));
  return raw;
}

// Destroys the cached prefabs, so pointers obtained from Load must not be used afterwards.
void Resources::ClearCache() { Cache().clear(); }

// The copy gets "(Clone)" on its name and becomes active according to the root node's "active",
// true by default.
GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
  return InstantiateJson(prefab.data().root, prefab.path(), parent, worldPositionStays, true, true);
}

// ---- copies of live objects --------------------------------------------------------

namespace {
// Copies the structure and creates the components, but leaves their fields to the caller: a
// reference can point at an object further on in the tree, which has no copy yet. `map` leads from
// each source object, transform and copied component to its counterpart, and `pairs` lists the
// components with parents ahead of children.
GameObject* CloneTree(GameObject& src, Transform* parent, std::unordered_map<Object*, Object*>& map,
                      std::vector<std::pair<Component*, Component*>>& pairs) {
  Scene& scene = *Scene::Current();
  GameObject* dst = scene.CreateInactive(src.name);
  if (parent) dst->transform().SetParent(parent, false);
  dst->layer = src.layer;
  dst->tag = src.tag;
  dst->transform().SetLocalPosition(src.transform().localPosition());
  dst->transform().SetLocalRotation(src.transform().localRotation());
  dst->transform().SetLocalScale(src.transform().localScale());
  dst->SetActive(src.activeSelf());
  map[&src] = dst;
  map[&src.transform()] = &dst->transform();
  for (auto& c : src.components()) {
    auto copy = ComponentRegistry::Create(c->TypeName());
    if (!copy) {
      Debug::LogError(std::string("Instantiate: component type of '") + src.name + "' is not registered");
      continue;
    }
    Component* added = dst->AddComponent(std::move(copy));
    map[c.get()] = added;
    pairs.emplace_back(c.get(), added);
  }
  for (Transform* child : src.transform().children()) CloneTree(child->gameObject(), &dst->transform(), map, pairs);
  return dst;
}
}  // namespace

// Copies a live tree in steps: structure first, then fields, then OnAfterLoad for the copied
// components, then placement.
GameObject* Instantiate(GameObject& original, Transform* parent, bool worldPositionStays) {
  std::unordered_map<Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
  bool active = original.activeSelf();
  GameObject* root = CloneTree(original, nullptr, map, pairs);
  root->SetActive(false);
  // References within the tree move to the copies, others stay. A wheel's reference to its own car
  // leads to the new car, while one to an object outside the tree still leads to that same object.
  RemapFn remap = [&](Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  };
  for (auto& [from, to] : pairs) CopyFields(*from, *to, remap);
  for (auto& [from, to] : pairs) to->OnAfterLoad();
  root->name = original.name + "(Clone)";
  if (parent) {
    root->transform().SetParent(parent, worldPositionStays);
  } else if (worldPositionStays) {
    // Without a parent, local and world position are the same, so the source's world values can be
    // set as local ones.
    root->transform().SetLocalPosition(original.transform().position());
    root->transform().SetLocalRotation(original.transform().rotation());
  }
  root->SetActive(active);
  return root;
}

// Chooses by the dynamic type; anything other than a prefab or a game object gives null.
GameObject* InstantiateAny(Object& original, Transform* parent, bool worldPositionStays) {
  if (auto* p = dynamic_cast<Prefab*>(&original)) return Instantiate(*p, parent, worldPositionStays);
  if (auto* g = dynamic_cast<GameObject*>(&original)) return Instantiate(*g, parent, worldPositionStays);
  return nullptr;
}

// ---- scene files -------------------------------------------------------------------

std::vector<GameObject*> LoadSceneJsonText(std::string_view text, std::string_view path) {
  std::vector<GameObject*> roots;
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  // contains is tested ahead of doc["roots"], because operator[] on a non-const object would
  // insert a missing key.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array()) {
    Debug::LogError(std::string(path) + ": not a valid scene file ({\"roots\": [...]} expected)");
    return roots;
  }
  std::string file(path);
  std::vector<PendingRefs> refs;
  std::vector<bool> activeFlags;
  // Holds a pointer to `roots`, which is still empty here. It is full by pass 2, so "/Name/..."
  // can also reach roots written later in the file.
  LoadContext ctx{file, nullptr, &roots};
  {
    NestingGuard guard(file, 0);
    if (!guard.entered()) return roots;
    for (const json& node : doc["roots"]) {
      GameObject* r = BuildNode(node, nullptr, ctx, refs, "", 0);
      // A node that failed adds to neither vector, which keeps flag i matched to root i. Past this
      // check the node is known to be an object, as value requires.
      if (!r) continue;
      activeFlags.push_back(node.value("active", true));
      roots.push_back(r);
    }
  }
  // References in a scene file are relative to the root they are written under.
  for (auto& r : refs) {
    // The component may sit deep in the tree, so climb to the top for its root. The context copy
    // must outlive the reader, which refers to it.
    GameObject* owner = &r.component->gameObject();
    LoadContext local = ctx;
    local.root = &owner->transform().root().gameObject();
    JsonReader reader(*r.fields, local, r.where, true);
    r.component->Reflect(reader);
  }
  for (auto& r : refs) r.component->OnAfterLoad();
  // Activation waits until the whole file has been connected, then goes in file order.
  for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(activeFlags[i]);
  return roots;
}

// Nothing is cached here: each call reads and parses the file again.
std::vector<GameObject*> LoadSceneFile(std::string_view path) {
  std::string file = std::string(path) + ".json";
  auto text = ReadAssetText(file);
  if (!text) {
    Debug::LogError("scene file missing: " + file);
    return {};
  }
  return LoadSceneJsonText(*text, file);
}

// ---- dumps -------------------------------------------------------------------------

namespace {
// Counterpart of JsonReader: named fields collect in `out`, while a writer made for a list element
// keeps its single result in value_.
class JsonWriter final : public FieldVisitor {
 public:
  json out = json::object();
  void Field(const char* n, bool& v) override { Put(n, v); }
  void Field(const char* n, int& v) override { Put(n, v); }
  void Field(const char* n, float& v) override { Put(n, v); }
  void Field(const char* n, double& v) override { Put(n, v); }
  void Field(const char* n, std::string& v) override { Put(n, v); }
  void Field(const char* n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
  void Field(const char* n, Vector3& v) override { Put(n, ToJson(v)); }
  // Euler angles as three numbers, which FromJson reads back as such.
  void Field(const char* n, Quaternion& v) override { Put(n, ToJson(v.eulerAngles())); }
  void Field(const char* n, Color& v) override { Put(n, ToJson(v)); }
  // A reference to a component or transform is written as the path of its object, so the path
  // alone does not tell which of them was meant.
  void FieldRef(const char* n, RefSlot& v) override {
    Object* o = v.Get();
    if (!o) return Put(n, nullptr);
    if (auto* g = dynamic_cast<GameObject*>(o)) return Put(n, g->Path());
    if (auto* t = dynamic_cast<Transform*>(o)) return Put(n, t->gameObject().Path());
    if (auto* c = dynamic_cast<Component*>(o)) return Put(n, c->gameObject().Path());
    Put(n, "?");
  }
  void FieldList(const char* n, ListSlot& v) override {
    json arr = json::array();
    for (size_t i = 0; i < v.Size(); ++i) {
      // A fresh writer per element, so one element's value cannot leak into the next.
      JsonWriter w;
      w.element_ = true;
      v.VisitElement(i, w);
      arr.push_back(w.value_);
    }
    Put(n, arr);
  }
  void FieldStruct(const char* n, StructSlot& v) override {
    JsonWriter w;
    v.Visit(w);
    Put(n, w.out);
  }
  // An asset without a path comes out as null, the same as an empty slot.
  void FieldAsset(const char* n, AssetSlot& v) override {
    std::string p = v.Path();
    Put(n, p.empty() ? json(nullptr) : json(p));
  }

 private:
  template <class T>
  void Put(const char* n, T&& v) {
    if (element_)
      value_ = json(std::forward<T>(v));
    else
      out[n] = json(std::forward<T>(v));
  }
  bool element_ = false;
  json value_;
};
}  // namespace

// Gives the reflected fields only. No "type" key is added, which BuildBody would need to create
// the component again.
json FieldsToJson(Component& c) {
  JsonWriter w;
  c.Reflect(w);
  return w.out;
}

}  // namespace engine
