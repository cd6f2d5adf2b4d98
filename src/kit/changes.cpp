/*
 * Hands every caller the same Changes object, built on first call.
 */
#include "changes.h"

namespace kit {

Changes& changes()
{
    static Changes hub;
    return hub;
}

}  // namespace kit
