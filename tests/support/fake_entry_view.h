// The entry view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "session/entry_view.h"

class FakeEntryView : public NullEntryView {};
