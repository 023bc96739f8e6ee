#pragma once
// orvane-cli's pictures of the layers: render.

#include "cli/WyCliCommand.h"

// Draws the chosen layer (a PDF without --layer: every layer) as PNG, SVG or PDF;
// `layer_given`: --layer was on the command line.
void Render(TCliContext& c, bool layer_given);
