/* SPDX-License-Identifier: MIT */
/* The header under the spelling shown before <ombel/ombel.h>. */
#include <ombel.h>

#include "earlier_spelling.h"

int EarlierSpellingVersion(void) { return OMBEL_VERSION; }
