// Counts the frames a window really shows, from outside the app, through the X DAMAGE
// extension: every burst of drawing into the window is one frame (drawing less than 3 ms
// after the last counts with it, since one repaint may reach the screen in pieces).
// Usage: frame_counter <window id> <seconds>
// Prints the frames of each second on one line, then "frames N seconds S".
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf (stderr, "usage: %s <window id> <seconds>\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "cannot open the display\n");
        return 1;
    }

    int damageEvent = 0, damageError = 0;
    if (! XDamageQueryExtension (display, &damageEvent, &damageError))
    {
        fprintf (stderr, "the display has no DAMAGE extension\n");
        return 1;
    }

    const Window window = (Window) strtoul (argv[1], NULL, 0);
    const int seconds = atoi (argv[2]);
    if (seconds < 1 || seconds > 3600)
    {
        fprintf (stderr, "seconds must be 1 to 3600\n");
        return 2;
    }

    const Damage damage = XDamageCreate (display, window, XDamageReportNonEmpty);
    XFlush (display);

    int* perSecond = calloc ((size_t) seconds, sizeof (int));
    const double start = now(), end = start + seconds;
    double lastDamage = -1.0;
    int frames = 0;

    for (double t = now(); t < end; t = now())
    {
        if (XPending (display) == 0)
        {
            // Wait for the next event, or at most until the end.
            const int fd = ConnectionNumber (display);
            fd_set readable;
            FD_ZERO (&readable);
            FD_SET (fd, &readable);
            const double wait = end - t;
            struct timeval timeout = { (time_t) wait, (suseconds_t) ((wait - (double) (time_t) wait) * 1.0e6) };
            select (fd + 1, &readable, NULL, NULL, &timeout);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);
        if (event.type != damageEvent + XDamageNotify)
            continue;

        XDamageSubtract (display, damage, None, None);
        if (lastDamage < 0.0 || t - lastDamage > 0.003)
        {
            ++frames;
            ++perSecond[(int) (t - start)];
        }
        lastDamage = t;
    }

    for (int s = 0; s < seconds; ++s)
        printf ("%d%c", perSecond[s], s + 1 < seconds ? ' ' : '\n');
    printf ("frames %d seconds %d\n", frames, seconds);

    free (perSecond);
    XDamageDestroy (display, damage);
    XCloseDisplay (display);
    return 0;
}
