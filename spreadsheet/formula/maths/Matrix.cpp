#include "spreadsheet/formula/maths/Matrix.h"

#include "spreadsheet/formula/maths/Decimals.h"

#include <algorithm>
#include <cmath>

void TXLSMatrix::Zero() {
    std::ranges::fill(FItems, 0);
}

void TXLSMatrix::Diag() {
    Zero();
    for (int i = 0; i < std::min(FCols, FRows); ++i)
        (*this)(i, i) = 1;
}

void TXLSMatrix::SwapItems(int col1, int row1, int col2, int row2) {
    std::swap((*this)(col1, row1), (*this)(col2, row2));
}

std::optional<TXLSMatrix> TXLSMatrix::Minor(int col, int row) const {
    if (col < 0 || col >= FCols || row < 0 || row >= FRows)
        return std::nullopt;
    TXLSMatrix rest(FCols - 1, FRows - 1);
    for (int y = 0; y < rest.FRows; ++y) {
        for (int x = 0; x < rest.FCols; ++x)
            rest(x, y) = (*this)(x + (x >= col), y + (y >= row));
    }
    return rest;
}

std::optional<double> TXLSMatrix::Determ() const {
    if (FCols != FRows)
        return std::nullopt;
    TXLSMatrix nothing(0, FRows);
    return TXLSMatrix(*this).Eliminate(nothing);
}

std::optional<TXLSMatrix> TXLSMatrix::Inverse() const {
    if (FCols != FRows)
        return std::nullopt;
    TXLSMatrix diagonal = *this;
    TXLSMatrix inverse(FCols, FRows);
    inverse.Diag();
    diagonal.Eliminate(inverse);
    for (int row = 0; row < FRows; ++row) {
        if (diagonal(row, row) == 0)
            return std::nullopt;
        for (int col = 0; col < FCols; ++col)
            inverse(col, row) /= diagonal(row, row);
    }
    return inverse;
}

std::optional<TXLSMatrix> TXLSMatrix::Mult(const TXLSMatrix& left) const {
    if (left.FCols != FRows)
        return std::nullopt;
    TXLSMatrix product(FCols, left.FRows);
    for (int row = 0; row < left.FRows; ++row) {
        for (int k = 0; k < FRows; ++k) {
            for (int col = 0; col < FCols; ++col)
                product(col, row) += left(k, row) * (*this)(col, k);
        }
    }
    return product;
}

void TXLSMatrix::Mult(double factor) {
    for (double& item : FItems)
        item *= factor;
}

// Gauss-Jordan elimination with row pivoting, which leaves a diagonal matrix and gives the determinant. The companion
// undergoes the same steps.
double TXLSMatrix::Eliminate(TXLSMatrix& companion) {
    double determinant = 1;
    for (int k = 0; k < FRows; ++k) {
        int best = k;
        for (int row = k + 1; row < FRows; ++row) {
            if (std::abs((*this)(k, row)) > std::abs((*this)(k, best)))
                best = row;
        }
        const double pivot = (*this)(k, best);
        if (pivot == 0)
            return 0;
        determinant *= best == k ? pivot : -pivot;
        SwapRows(k, best);
        companion.SwapRows(k, best);
        for (int row = 0; row < FRows; ++row) {
            const double factor = (*this)(k, row) / pivot;
            if (row == k || factor == 0)
                continue;
            SubtractRow(row, k, factor);
            companion.SubtractRow(row, k, factor);
        }
    }
    return determinant;
}

void TXLSMatrix::SwapRows(int first, int second) {
    for (int col = 0; col < FCols; ++col)
        SwapItems(col, first, col, second);
}

void TXLSMatrix::SubtractRow(int target, int source, double factor) {
    for (int col = 0; col < FCols; ++col)
        (*this)(col, target) = AddCancelling((*this)(col, target), -factor * (*this)(col, source));
}
