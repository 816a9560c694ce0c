#include "model/WeaponEntry.h"

namespace zarn {

std::shared_ptr<WeaponEntry> WeaponEntry::clone() const
{
    auto copy = std::make_shared<WeaponEntry>();
    copy->name.set(name.get());
    copy->level.set(level.get());
    copy->modifier.set(modifier.get());
    copy->gear.set(gear.get());
    copy->desc.set(desc.get());
    copy->advantages = advantages;
    copy->defects = defects;
    return copy;
}

} // namespace zarn
