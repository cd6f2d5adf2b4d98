// rptTrips: the layout of the "Trips Summary", one line per trip, newest first, with the
// totals over all trips at the end.
#pragma once

#include "reportdefinition.h"

report::Definition rptTripsLayout();
