#pragma once
// One of a set of alternatives (the road dressing of each environment): when its object comes
// on, its siblings that carry this component go off, so only the newest alternative shows.
#include "platform/runtime/Component.h"

namespace ir {

class ExclusiveSibling : public Component {
  public:
    void onActivated();
};

}  // namespace ir
