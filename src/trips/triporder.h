// The order of the trip lists: by end date, then by traveller as names sort, then by ID, so
// that no two trips tie.
#pragma once

#include "gui/recordlistmodel.h"

#include <memory>

namespace trips {

// Whether the row in slot a comes before the row in slot b.
bool TripLoadedBefore(const gui::ListRows& rows, int a, int b);
// The same order for a whole log read at once, computed as the rows are stored.
std::unique_ptr<gui::ListRows::LoadOrder> MakeTripLoadOrder(const gui::ListRows& rows, int expectedRows);

}  // namespace trips
