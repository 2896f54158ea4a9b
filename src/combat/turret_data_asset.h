// Designer data shared by the turrets of one kind: how often they fire, which bullet, how hard it is pushed.
#pragma once

#include "platform/object/data_asset.h"
#include "platform/object/ref.h"

class Bullet;

class TurretDataAsset : public engine::DataAsset {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // Shots per second.
    float ShotRate() const { return _shotRate; }
    Bullet* GetBullet() const { return _bullet.Get(); }
    // Size of the impulse a fired bullet gets; its speed is this over the bullet body's mass.
    float BulletSpeed() const { return _bulletSpeed; }

private:
    float _shotRate = 1;
    engine::Ref<Bullet> _bullet;
    float _bulletSpeed = 1;
};
