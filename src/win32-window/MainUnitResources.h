#pragma once

// Resource and control IDs of the main window, shared by MainUnit.rc and the code.
#define IDD_FORM1 100
#define IDC_LABEL1 101
#define IDC_OPENEDIT 102
#define IDC_CONVERTBUTTON 103
#define IDC_EXITBUTTON 104
#define IDC_BROWSEBUTTON 105

// The browse button's image: an open folder, 14 x 12 pixels, magenta where it is transparent.
#define FEDITBMP_WIDTH 14
#define FEDITBMP_HEIGHT 12
#define FEDITBMP_TRANSPARENT_COLOR RGB(255, 0, 255)
