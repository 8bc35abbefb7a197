// Reflected fields: each component lists its fields once, in Reflect(FieldVisitor&), and
// that one list loads prefabs, copies objects in Instantiate and writes state dumps.
//
//   void Reflect(FieldVisitor& v) override {
//     v.Field("playerSpeed", playerSpeed);
//     v.Field("Ball", Ball);          // Ref<GameObject>: a path inside the prefab
//     v.Field("suDuXian", suDuXian);  // std::vector<Ref<ParticleSystem>>
//   }
//
// Components register a factory under their type name with ROLLRUN_COMPONENT(Type).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A reference field seen without its static type.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual Object* Get() const = 0;
  // Points the reference at `object`'s GameObject or at its component of the right type;
  // false when there is no such component.
  virtual bool Set(GameObject* object) = 0;
  virtual void SetRaw(Object* target) = 0;  // same static type as Get() returned
  virtual void Clear() = 0;
};

class FieldVisitor;

class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(size_t i, FieldVisitor& v) = 0;  // calls v.Field("", element)
};

class StructSlot {
 public:
  virtual ~StructSlot() = default;
  virtual void Visit(FieldVisitor& v) = 0;  // calls the record's Reflect(v)
};

// A shared asset (a material): saved by its path, shared by pointer when copied.
class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual std::string Path() const = 0;
  virtual void Load(const std::string& path) = 0;
  virtual std::shared_ptr<void> Get() const = 0;
  virtual void Set(std::shared_ptr<void> p) = 0;
  virtual void VisitInline(FieldVisitor& v) = 0;  // the asset's own fields, for inline data
};

template <class T>
concept Reflectable = requires(T t, FieldVisitor& v) { t.Reflect(v); };
template <class T>
concept LoadableAsset = requires(const std::string& s, T& t, FieldVisitor& v) {
  { T::LoadAsset(s) } -> std::convertible_to<std::shared_ptr<T>>;
  t.assetPath;
  t.Reflect(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vector2& v) = 0;
  virtual void Field(const char* name, Vector3& v) = 0;
  virtual void Field(const char* name, Quaternion& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void FieldRef(const char* name, RefSlot& v) = 0;
  virtual void FieldList(const char* name, ListSlot& v) = 0;
  virtual void FieldStruct(const char* name, StructSlot& v) = 0;
  virtual void FieldAsset(const char* name, AssetSlot& v) = 0;

  template <class T>
  void Field(const char* name, Ref<T>& r);
  template <class T>
  void Field(const char* name, std::vector<T>& list);
  template <class E>
    requires std::is_enum_v<E>
  void Field(const char* name, E& e) {
    int i = static_cast<int>(e);
    Field(name, i);
    e = static_cast<E>(i);
  }
  template <Reflectable S>
    requires(!std::is_base_of_v<Component, S>)
  void Field(const char* name, S& s);
  template <LoadableAsset A>
  void Field(const char* name, std::shared_ptr<A>& asset);
};

// ---- slot implementations ----------------------------------------------------------

template <class T>
class RefSlotOf final : public RefSlot {
 public:
  explicit RefSlotOf(Ref<T>& r) : ref_(r) {}
  Object* Get() const override { return ref_.get(); }
  bool Set(GameObject* object) override {
    if (!object) {
      ref_.reset();
      return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      ref_ = object;
      return true;
    } else if constexpr (std::is_same_v<T, Transform>) {
      ref_ = &object->transform();
      return true;
    } else {
      T* c = object->GetComponent<T>();
      ref_ = c;
      return c != nullptr;
    }
  }
  void SetRaw(Object* target) override { ref_ = static_cast<T*>(target); }
  void Clear() override { ref_.reset(); }

 private:
  Ref<T>& ref_;
};

template <class T>
void FieldVisitor::Field(const char* name, Ref<T>& r) {
  RefSlotOf<T> slot(r);
  FieldRef(name, slot);
}

template <class T>
class ListSlotOf final : public ListSlot {
 public:
  explicit ListSlotOf(std::vector<T>& l) : list_(l) {}
  size_t Size() const override { return list_.size(); }
  void Resize(size_t n) override { list_.resize(n); }
  void VisitElement(size_t i, FieldVisitor& v) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = list_[i];
      v.Field("", b);
      list_[i] = b;
    } else {
      v.Field("", list_[i]);
    }
  }

 private:
  std::vector<T>& list_;
};

template <class T>
void FieldVisitor::Field(const char* name, std::vector<T>& list) {
  ListSlotOf<T> slot(list);
  FieldList(name, slot);
}

template <Reflectable S>
  requires(!std::is_base_of_v<Component, S>)
void FieldVisitor::Field(const char* name, S& s) {
  struct Slot final : StructSlot {
    S& s;
    explicit Slot(S& x) : s(x) {}
    void Visit(FieldVisitor& v) override { s.Reflect(v); }
  } slot(s);
  FieldStruct(name, slot);
}

template <LoadableAsset A>
void FieldVisitor::Field(const char* name, std::shared_ptr<A>& asset) {
  struct Slot final : AssetSlot {
    std::shared_ptr<A>& a;
    explicit Slot(std::shared_ptr<A>& x) : a(x) {}
    std::string Path() const override { return a ? a->assetPath : std::string(); }
    void Load(const std::string& path) override { a = A::LoadAsset(path); }
    std::shared_ptr<void> Get() const override { return a; }
    void Set(std::shared_ptr<void> p) override { a = std::static_pointer_cast<A>(p); }
    void VisitInline(FieldVisitor& v) override {
      if (!a) a = std::make_shared<A>();
      a->Reflect(v);
    }
  } slot(asset);
  FieldAsset(name, slot);
}

// ---- component registry ------------------------------------------------------------

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static bool Add(const char* name, std::type_index type, Factory factory);
  template <class T>
  static bool Add(const char* name) {
    return Add(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); });
  }
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Known(std::string_view name);
  static const char* NameOf(const Component& c);
  static const char* NameOfType(std::type_index type);  // null when not registered
  static std::vector<std::string> Names();
};

#define ROLLRUN_CAT2(a, b) a##b
#define ROLLRUN_CAT(a, b) ROLLRUN_CAT2(a, b)
// Registers a component type for prefabs under its written name, e.g.
// ROLLRUN_COMPONENT(PlayerControl) or ROLLRUN_COMPONENT_NAMED(engine::Camera, "Camera").
#define ROLLRUN_COMPONENT_NAMED(Type, Name) \
  [[maybe_unused]] static const bool ROLLRUN_CAT(rollrun_registered_, __LINE__) = ::engine::ComponentRegistry::Add<Type>(Name)
#define ROLLRUN_COMPONENT(Type) ROLLRUN_COMPONENT_NAMED(Type, #Type)

// Copies every reflected field of `from` into `to` (same type); references to objects in
// `remap` are redirected to their copies.
using RemapFn = std::function<Object*(Object*)>;
void CopyFields(Component& from, Component& to, const RemapFn& remap);

}  // namespace engine
