/* A module that exists only to carry no_translation.rc. */
int tavik_no_translation_marker(void) { return 0; }
