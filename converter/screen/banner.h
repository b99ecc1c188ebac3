// The five banner lines on rows 1 to 5, drawn at start-up, by the viewer menu and on quitting.
#pragma once

namespace queldar {

class Console;

// The text view must be rows 1 to 25; leaves the cursor at row 6, column 1.
void ShowBanner(Console& console);

}  // namespace queldar
