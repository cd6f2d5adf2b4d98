// rptUserTrips: the layout of the "Trip Summary By Roadfarer": the trips grouped by user, each
// user's group on its own page with its totals, and the totals over all trips at the end.
#pragma once

#include "reportdefinition.h"

report::Definition rptUserTripsLayout();
