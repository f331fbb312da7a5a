// The restoration view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/restoration_view.h"

class FakeRestorationView : public NullRestorationView {};
