/* SPDX-License-Identifier: MIT */
/*
 * The framework's prefix text for CIE XYZ color strings, for builds of the
 * module without the rest of the framework. It holds no colon: parsers cut a
 * color string at its first colon.
 */
#include "ombel.h"

const char _OmbelCIEXYZ_prefix[] = "CIEXYZ";
