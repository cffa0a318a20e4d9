#pragma once
// A colour test for development: a "Change" button sets the colour, highlight and emission of
// its renderer's material to dark greys. Scenes name it "test", as the tests' namespace ir::test
// is named: a file that opens that namespace cannot include this header.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class test : public Component {
  public:
    Color effectColor;
    Color effectSpecColor;
    Color effectEmissionColor;

    void onStart();
    void onGui();
};

}  // namespace ir
