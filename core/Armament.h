#pragma once
// What the rest of the run asks of a weapon without knowing the weapon component: the HUD shows
// and stores its count and hands it the stored one at the start, the spawner drops ammunition
// when it runs low. (A weapon put away by any path stops its own automatic fire.)
namespace ir {

class Armament {
  public:
    virtual int roundsLeft() const = 0;
    // The HUD's count for this weapon's side, given once before the weapon starts; weapons not
    // of the player keep their own.
    virtual void takeHudCount(int rounds) = 0;

  protected:
    ~Armament() = default;
};

}  // namespace ir
