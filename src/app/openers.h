// Which window each menu command of the main window opens.
#pragma once

// Tells the main window how to create the child windows its File, Utilities and Reports
// commands open, and checks that every such command has its window and every window its command.
void RegisterChildWindows();
