// The matching view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/matching_view.h"

class FakeMatchingView : public NullMatchingView {};
