// The tidying of the sequence box lives with the rest of the sequence's text, free of the
// window: tidySequence in model/derivation.h.
#pragma once

#include "model/derivation.h"
