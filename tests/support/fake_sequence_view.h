// The sequence view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/sequence_view.h"

class FakeSequenceView : public NullSequenceView {};
