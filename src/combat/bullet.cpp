/*
 * Hits an enemy once and leaves play; contacts with anything not tagged "Enemy" are ignored and
 * the bullet flies on.
 */
#include "combat/bullet.h"

#include "combat/enemy.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"

TG_REGISTER_COMPONENT(Bullet);

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    if (Enemy* enemy = other.GetSceneObject().GetComponent<Enemy>()) enemy->ReceiveDamage();
    Destroy();
}
