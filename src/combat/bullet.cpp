#include "combat/bullet.h"

#include "platform/collider.h"
#include "platform/component_registry.h"
#include "platform/scene_object.h"

#if __has_include("combat/enemy.h")
#include "combat/enemy.h"
#define TG_HAS_ENEMY 1
#endif

TG_REGISTER_COMPONENT(Bullet);

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Enemy")) return;
#ifdef TG_HAS_ENEMY
    if (Enemy* enemy = other.GetSceneObject().GetComponent<Enemy>()) enemy->ReceiveDamage();
#endif
    Destroy();
}
