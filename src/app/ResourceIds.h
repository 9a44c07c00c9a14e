// Identifiers of the resources that the program loads by number.
#pragma once

#define IDI_MAIN 100
