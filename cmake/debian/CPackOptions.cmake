# SPDX-License-Identifier: MIT
# Read by CPack as it starts. Without a project-wide summary, each package's
# Description opens with the synopsis on the first line of its component's
# description.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
