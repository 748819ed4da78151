#pragma once
// A chart that counts its repaints and matrix computations instead of drawing, so that
// tests can see which writes repaint.
#include <rot3d/components/Rot3D.h>

namespace rot3d::testing {

class CountingChart : public TRot3D {
 public:
  CountingChart() : TRot3D(nullptr) {}
  void Paint() override { ++Paints; }
  void CalcRotMatrix() override {
    ++MatrixComputations;
    TRot3D::CalcRotMatrix();
  }
  void ResetCounts() { Paints = MatrixComputations = 0; }

  int Paints = 0;
  int MatrixComputations = 0;
};

}  // namespace rot3d::testing
