// Creates the eight windows once, in their fixed order, as single instances reachable by
// their global names. Only the main window is shown by the caller.
#pragma once

void createForms();
