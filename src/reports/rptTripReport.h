// rptTripReport: the layout of the one-trip "Travel Expense Report".
#pragma once

#include "reportdefinition.h"

// The page margins every report uses (left, top, right, bottom in twips): 500 at the sides
// lets the 10620-twip portrait report fit both Letter and A4.
QMarginsF reportMargins();

report::Definition rptTripReportLayout();
