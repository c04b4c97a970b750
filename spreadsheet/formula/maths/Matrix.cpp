#include "spreadsheet/formula/maths/Matrix.h"

#include "spreadsheet/formula/maths/Decimals.h"

#include <cmath>

double TXLSMatrix::Determ() const {
    TXLSMatrix nothing(0, FRows);
    return TXLSMatrix(*this).Eliminate(nothing);
}

std::optional<TXLSMatrix> TXLSMatrix::Inverse() const {
    TXLSMatrix diagonal = *this;
    TXLSMatrix inverse(FCols, FRows);
    for (int i = 0; i < FRows; ++i)
        inverse(i, i) = 1;
    diagonal.Eliminate(inverse);
    for (int row = 0; row < FRows; ++row) {
        if (diagonal(row, row) == 0)
            return std::nullopt;
        for (int col = 0; col < FCols; ++col)
            inverse(col, row) /= diagonal(row, row);
    }
    return inverse;
}

TXLSMatrix TXLSMatrix::Mult(const TXLSMatrix& right) const {
    TXLSMatrix product(right.FCols, FRows);
    for (int row = 0; row < FRows; ++row) {
        for (int k = 0; k < FCols; ++k) {
            for (int col = 0; col < right.FCols; ++col)
                product(col, row) += (*this)(k, row) * right(col, k);
        }
    }
    return product;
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
        std::swap((*this)(col, first), (*this)(col, second));
}

void TXLSMatrix::SubtractRow(int target, int source, double factor) {
    for (int col = 0; col < FCols; ++col)
        (*this)(col, target) = AddCancelling((*this)(col, target), -factor * (*this)(col, source));
}
