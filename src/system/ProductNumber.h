// The product's number in the maker's catalogue, which web requests to the maker carry.
#pragma once

namespace zub {

/// The running program's version-resource internal name as a number, read once; 0 when it is not a number.
/// Callers treat a number below 1 as no product number.
int GetProductNumber();

} // namespace zub
