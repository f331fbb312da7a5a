// The completion view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/completion_view.h"

class FakeCompletionView : public NullCompletionView {};
