/*
 * Builds the view of each format and the card on one shared context, then enters the five format
 * views, not the card, in the lookup table.
 */
#include "views/format_panels.h"

FormatPanels::FormatPanels(ViewContext& context)
    : matching_(context), restoration_(context), sequence_(context), completion_(context), entry_(context),
      card_(context)
{
    views_.add(TTaskFormat::Matching, matching_);
    views_.add(TTaskFormat::Restoration, restoration_);
    views_.add(TTaskFormat::Sequence, sequence_);
    views_.add(TTaskFormat::Completion, completion_);
    views_.add(TTaskFormat::DirectEntry, entry_);
}
