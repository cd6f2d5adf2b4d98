// The data layer speaks to the person through the program's message boxes.
#pragma once

namespace kit {

// Gives the Travel component the program's message boxes for its questions and failures.
void giveTravelItsVoice();

}  // namespace kit
