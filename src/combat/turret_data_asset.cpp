/*
 * Binds a turret's shot rate, bullet and bullet speed to their names in asset data.
 */
#include "combat/turret_data_asset.h"

#include "combat/bullet.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_ASSET(TurretDataAsset);

void TurretDataAsset::Reflect(engine::FieldVisitor& f) {
    f.Field("_shotRate", _shotRate);
    f.Field("_bullet", _bullet);
    f.Field("_bulletSpeed", _bulletSpeed);
}
