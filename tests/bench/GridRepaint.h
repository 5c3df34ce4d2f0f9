#pragma once

namespace velmora::bench {

// Median time of repainting the line grid of the outgoing raw-material bill
// window as it opens on today's bills, its stock cells included (one stock
// statement per repaint); rowsShown gets the number of lines shown. Needs a
// QApplication and the data module installed. Negative when the window
// cannot be shown.
double outgoingGridRepaintMillis(int runs, int *rowsShown = nullptr);

} // namespace velmora::bench
