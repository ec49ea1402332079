// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

namespace veldane {

// Defines veldane.analyze_files, veldane.analyze_texts and veldane.Corpus in `module`.
void BindCorpus(pybind11::module_& module);

}  // namespace veldane
