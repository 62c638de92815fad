/* SPDX-License-Identifier: MIT */
#ifndef EARLIER_SPELLING_H
#define EARLIER_SPELLING_H

#ifdef __cplusplus
extern "C" {
#endif

/* OMBEL_VERSION as seen through #include <ombel.h>. */
int EarlierSpellingVersion(void);

#ifdef __cplusplus
}
#endif

#endif
