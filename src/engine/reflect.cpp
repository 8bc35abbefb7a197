/*
 * Maps registered names to component factories and types back to names, and copies the reflected
 * fields of one component into another. Registration fills both maps of one shared registry;
 * creation searches by name, naming by type. A copy runs the source's Reflect with a writer that
 * appends values to a tape, then the target's Reflect with a reader that takes them back by
 * position. Field names play no part in that, so both passes must visit the same fields in the
 * same order.
 */
#include "engine/reflect.h"

#include <map>
#include <unordered_map>
#include <variant>

namespace engine {

namespace {
struct Registry {
  std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> names;
};
// The local static is built on the first call, so registrations run by static initializers of
// other source files find a ready registry in whatever order they come.
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

bool ComponentRegistry::Add(const char* name, std::type_index type, Factory factory) {
  Reg().byName[name] = factory;
  Reg().names[type] = name;
  Component::ConcreteTypeOf(type);  // numbered now, not in the middle of a run
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Reg().byName.find(name);
  return it == Reg().byName.end() ? nullptr : it->second();
}

bool ComponentRegistry::Known(std::string_view name) { return Reg().byName.find(name) != Reg().byName.end(); }

// Looks up the dynamic type of `c` and falls back to "Component", so unlike NameOfType the result
// is never null.
const char* ComponentRegistry::NameOf(const Component& c) {
  const char* n = NameOfType(typeid(c));
  return n ? n : "Component";
}

const char* ComponentRegistry::NameOfType(std::type_index type) {
  auto it = Reg().names.find(type);
  return it == Reg().names.end() ? nullptr : it->second.c_str();
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [n, f] : Reg().byName) out.push_back(n);
  return out;
}

// ---- field copy through a tape -----------------------------------------------------
// The source is read into a flat list of values, then the copy's Reflect pulls them back
// in the same order (both are the same type, so the order matches).

namespace {
using TapeValue = std::variant<bool, int, float, double, std::string, Vector2, Vector3, Quaternion, Color, Object*,
                               size_t, std::shared_ptr<void>>;

class TapeWriter final : public FieldVisitor {
 public:
  std::vector<TapeValue> tape;
  void Field(const char*, bool& v) override { tape.emplace_back(v); }
  void Field(const char*, int& v) override { tape.emplace_back(v); }
  void Field(const char*, float& v) override { tape.emplace_back(v); }
  void Field(const char*, double& v) override { tape.emplace_back(v); }
  void Field(const char*, std::string& v) override { tape.emplace_back(v); }
  void Field(const char*, Vector2& v) override { tape.emplace_back(v); }
  void Field(const char*, Vector3& v) override { tape.emplace_back(v); }
  void Field(const char*, Quaternion& v) override { tape.emplace_back(v); }
  void Field(const char*, Color& v) override { tape.emplace_back(v); }
  void FieldRef(const char*, RefSlot& v) override { tape.emplace_back(v.Get()); }
  // The size goes first so the reader can resize its list before it pulls the elements: a list of
  // three ints takes four tape entries.
  void FieldList(const char*, ListSlot& v) override {
    tape.emplace_back(v.Size());
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, *this);
  }
  // A nested record leaves no mark of its own on the tape; its fields follow inline.
  void FieldStruct(const char*, StructSlot& v) override { v.Visit(*this); }
  void FieldAsset(const char*, AssetSlot& v) override { tape.emplace_back(v.Get()); }
};

class TapeReader final : public FieldVisitor {
 public:
  TapeReader(std::vector<TapeValue>& t, const RemapFn& r) : tape(t), remap(r) {}
  std::vector<TapeValue>& tape;
  const RemapFn& remap;
  size_t pos = 0;
  template <class T>
  void Pull(T& v) {
    if (pos < tape.size())
      if (auto* p = std::get_if<T>(&tape[pos])) v = *p;
    // Moves on even when the stored type differs and `v` keeps its old value, so one mismatch does
    // not shift the fields after it.
    ++pos;
  }
  void Field(const char*, bool& v) override { Pull(v); }
  void Field(const char*, int& v) override { Pull(v); }
  void Field(const char*, float& v) override { Pull(v); }
  void Field(const char*, double& v) override { Pull(v); }
  void Field(const char*, std::string& v) override { Pull(v); }
  void Field(const char*, Vector2& v) override { Pull(v); }
  void Field(const char*, Vector3& v) override { Pull(v); }
  void Field(const char*, Quaternion& v) override { Pull(v); }
  void Field(const char*, Color& v) override { Pull(v); }
  void FieldRef(const char*, RefSlot& v) override {
    Object* o = nullptr;
    Pull(o);
    // With an empty remap the copy refers to the source's own target. A null returned by remap
    // clears the reference.
    if (o && remap) o = remap(o);
    if (o)
      v.SetRaw(o);
    else
      v.Clear();
  }
  void FieldList(const char*, ListSlot& v) override {
    size_t n = 0;
    Pull(n);
    v.Resize(n);
    for (size_t i = 0; i < n; ++i) v.VisitElement(i, *this);
  }
  void FieldStruct(const char*, StructSlot& v) override { v.Visit(*this); }
  void FieldAsset(const char*, AssetSlot& v) override {
    std::shared_ptr<void> p;
    Pull(p);
    v.Set(std::move(p));
  }
};
}  // namespace

void CopyFields(Component& from, Component& to, const RemapFn& remap) {
  TapeWriter w;
  from.Reflect(w);
  TapeReader r(w.tape, remap);
  to.Reflect(r);
}

}  // namespace engine
