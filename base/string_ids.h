// The ids of the string table, resources/strings.txt; a test holds the two
// together. Slot 0 of LoadStr takes message texts, slot 1 captions.
#pragma once

enum : unsigned {
  IDS_STARTUP = 1,          // caption: "Start Up"
  IDS_NO_TIMER = 2,         // "Could not start timer."
  IDS_PROGRAM_NAME = 5,     // caption: "Hueberry"
  IDS_NOT_A_PAGE = 7,       // "This is not a Hueberry page."
  IDS_PAGE_MISSING = 8,     // "The file %s is missing."
  IDS_NO_PAGE_LOADS = 9,    // "All of the Hueberry pages are missing or damaged. ..."
};
