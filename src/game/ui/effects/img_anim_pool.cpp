#include "game/ui/effects/img_anim_pool.h"

#include "engine/game_object.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "game/context/game_context.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/ui/effects/img_obj.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ImgAnimPool);

void ImgAnimPool::Reflect(engine::FieldVisitor& v) {
  v.Field("imgObj", imgObj);
  v.Field("position", position);
  v.Field("scale", scale);
  v.Field("topPoint", topPoint);
  v.Field("icon", icon);
  v.Field("anin", anin);
}

void ImgAnimPool::OnInitFirst() {
  // The pool made ready for the working-size table, placed as Create places it.
  if (engine::Prefab* prefab = imgObj.empty() ? nullptr : engine::Resources::Load(imgObj))
    if (Pool_Comp* pool = Pool_Comp::Placed("Pool_ImgMove", m_transform, position, scale))
      pool->Prepare<ImgObj>(prefab);
}

void ImgAnimPool::OnEnable() {
  if (engine::Animation* a = anin.get()) a->gameObject().SetActive(false);
}

void ImgAnimPool::PlayAnim() {
  engine::Animation* a = anin.get();
  if (!a) return;
  // Hidden and shown again, so a second coin restarts the clip; it hides itself at the end.
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  a->Play("AddDiamondAnim2");
  // The call-back holds only this object (the routine runs only while it lives), small
  // enough for the function to keep it in place: a coin costs no allocation.
  StartCoroutine(UI::AnimListener(anin, "AddDiamondAnim2", [this] {
    if (engine::Animation* c = anin.get()) c->gameObject().SetActive(false);
  }));
}

void ImgAnimPool::Create() {
  GameContext& ctx = GameContext::Of(*this);
  m_compPool = Singletons::Get<Pool_Comp>("Pool_ImgMove");
  engine::Prefab* prefab = imgObj.empty() ? nullptr : engine::Resources::Load(imgObj);
  if (!m_compPool || !prefab) return;
  m_compPool->getList<ImgObj>()->setTemplate(prefab);
  engine::Transform& container = m_compPool->transform();
  if (container.parent() != m_transform) container.SetParent(m_transform, false);
  container.SetLocalPosition(position);
  container.SetLocalScale(scale);
  // The ball's place on screen: x from the run camera, the ball's usual height otherwise.
  float x = 0;
  engine::GameObject* camera = ctx.run().RunCamera();
  engine::GameObject* ball = ctx.run().Ball();
  if (camera && ball)
    if (auto* cam = camera->GetComponent<engine::Camera>()) {
      engine::Vector3 s = cam->WorldToScreenPoint(ball->transform().position());
      engine::Vector2 c = engine::ScreenToCanvas({s.x, s.y});
      x = c.x - 360;  // from the canvas centre
    }
  ImgObj* unit = m_compPool->takeUnit<ImgObj>();
  if (!unit) return;
  unit->transform().SetLocalScale(scale);
  unit->transform().SetLocalPosition({x, -100, 0});
  engine::Transform* parent = unit->transform().parent();
  engine::Vector3 v1 = unit->transform().localPosition();
  engine::Vector3 v2 = icon && parent ? parent->InverseTransformPoint(icon->position()) : v1;
  engine::Vector3 top = topPoint && parent ? parent->InverseTransformPoint(topPoint->position()) : v2;
  unit->Info(v1, v2, top);
}
