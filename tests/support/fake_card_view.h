// The card view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/card_view.h"

class FakeCardView : public NullCardView {};
