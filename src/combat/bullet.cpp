#include "combat/bullet.h"

#include "combat/enemy.h"
#include "platform/collider.h"
#include "platform/component_registry.h"
#include "platform/scene_object.h"

TG_REGISTER_COMPONENT(Bullet);

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    if (Enemy* enemy = other.GetSceneObject().GetComponent<Enemy>()) enemy->ReceiveDamage();
    Destroy();
}
