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

    void Zero();

    /// Ones on the main diagonal, zeros elsewhere.
    void Diag();
    void SwapItems(int col1, int row1, int col2, int row2);

    /// Without that column and that row; nothing when the matrix has no such.
    std::optional<TXLSMatrix> Minor(int col, int row) const;

    /// Only a square matrix has these, and a singular one has no inverse.
    std::optional<double> Determ() const;
    std::optional<TXLSMatrix> Inverse() const;

    /// `left` times this matrix; nothing unless it has as many columns as this has rows.
    std::optional<TXLSMatrix> Mult(const TXLSMatrix& left) const;
    void Mult(double factor);

private:
    double Eliminate(TXLSMatrix& companion);
    void SwapRows(int first, int second);
    void SubtractRow(int target, int source, double factor);

    int FCols;
    int FRows;
    std::vector<double> FItems;
};
