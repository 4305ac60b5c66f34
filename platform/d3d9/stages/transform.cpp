/*
 * Composes and creates 4x4 float matrices, returned by value with no shared state.
 */
#include "d3d9/stages/transform.h"

namespace standin::d3d9 {

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Built apart from the inputs, so the product may be assigned back over a or b.
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                          a.m[i][3] * b.m[3][j];
        }
    }
    return out;
}

D3DMATRIX identity_matrix()
{
    // The zeroing matters: the loop writes only the diagonal.
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i) {
        out.m[i][i] = 1.0f;
    }
    return out;
}

} // namespace standin::d3d9
