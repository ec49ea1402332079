#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Strips a program for a Debian package as dh_strip does: also without the sections .comment
# (the compiler's name) and .note, which Debian's tools count as waste.
exec strip --remove-section=.comment --remove-section=.note "$@"
