#pragma once

#include <optional>
#include <vector>

/// A dense matrix of numbers.
class TXLSMatrix {
public:
    TXLSMatrix(int cols, int rows) : FCols(cols), FRows(rows), FItems(size_t(cols) * rows) {}

    int Cols() const { return FCols; }
    int Rows() const { return FRows; }
    double& operator()(int col, int row) { return FItems[size_t(row) * FCols + col]; }
    double operator()(int col, int row) const { return FItems[size_t(row) * FCols + col]; }

    /// These two want a square matrix. A singular one has no inverse.
    double Determ() const;
    std::optional<TXLSMatrix> Inverse() const;

    /// This matrix times one with as many rows as this has columns.
    TXLSMatrix Mult(const TXLSMatrix& right) const;

private:
    double Eliminate(TXLSMatrix& companion);
    void SwapRows(int first, int second);
    void SubtractRow(int target, int source, double factor);

    int FCols;
    int FRows;
    std::vector<double> FItems;
};
