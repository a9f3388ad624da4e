// Times pen input on a page without a view, driven as the board view drives
// it: 100 strokes of 200 points each (time per point at the first and at the
// hundredth stroke, and their ratio), then one eraser gesture of 50 moves
// across a 2,000-point pressure stroke.
//
// to be implemented
int main()
{
    return 0;
}
