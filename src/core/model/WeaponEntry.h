#pragma once
// One weapon of a character or a mecha. Held by std::shared_ptr in the entry lists.
// The advantage and defect references are plain values: editors replace them.

#include "model/Observable.h"
#include "model/WeaponModRef.h"

#include <memory>
#include <string>
#include <vector>

namespace zarn {

struct WeaponEntry {
    ObservableText name;
    ObservableText level{"1"};
    ObservableText modifier{"0"};
    ObservableBool gear{false};
    ObservableText desc;
    std::vector<WeaponModRef> advantages;
    std::vector<WeaponModRef> defects;

    WeaponEntry() = default;
    WeaponEntry(const WeaponEntry&) = delete;
    WeaponEntry& operator=(const WeaponEntry&) = delete;

    // A new entry with new cells holding the same values (no watchers).
    std::shared_ptr<WeaponEntry> clone() const;
};

using WeaponEntryPtr = std::shared_ptr<WeaponEntry>;

} // namespace zarn
