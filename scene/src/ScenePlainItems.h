#pragma once
// Whether ReadScene reads the items of the common shape straight from the text (the
// default), several times faster, or every item through the JSON parser's events, as the
// tests and the benchmark compare.
namespace rot3d::scene {

extern bool ReadPlainItemsDirectly;

}  // namespace rot3d::scene
