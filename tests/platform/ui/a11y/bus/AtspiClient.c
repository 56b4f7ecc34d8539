/* A screen reader's view of a program, for the end-to-end test: starts the program, waits for it
 * on the accessibility bus, prints its tree, then works the test window through the bus (actions,
 * a focus request) and prints the events that answer, each awaited with a deadline.
 *
 * Usage: a11y_client [--report FILE] SECONDS APPLICATION PROGRAM [ARGUMENT...]
 *   Writes to FILE (else standard output, which the bus's own daemons share). Reports "not found"
 *   and ends with 2 when APPLICATION does not show up within SECONDS; ends
 *   with 1 when an awaited event does not come; 0 when everything came and the program ended
 *   well. The program is ended when the client gives up. */

#include <atspi/atspi.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

typedef struct {
    gchar* Type;
    gchar* Role;
    gchar* Name;
    gint Detail1;
} TEvent;

static FILE* Out;
static GPtrArray* Events;
static gint64 Deadline;
static GPid Child;
static gboolean ChildEnded;
static gint ChildStatus;

static void OnEvent(AtspiEvent* E, void* Data) {
    TEvent* R = g_new0(TEvent, 1);
    R->Type = g_strdup(E->type);
    R->Role = E->source ? atspi_accessible_get_role_name(E->source, NULL) : g_strdup("");
    R->Name = E->source ? atspi_accessible_get_name(E->source, NULL) : g_strdup("");
    R->Detail1 = E->detail1;
    if (getenv("A11Y_CLIENT_TRACE"))
        fprintf(stderr, "[%s %s \"%s\" %d]\n", R->Type, R->Role, R->Name, R->Detail1);
    g_ptr_array_add(Events, R);
    g_boxed_free(ATSPI_TYPE_EVENT, E);
}

/* Keys reach the program through the screen reader first: Insert and x are the reader's own
 * (taken), the others pass. */
static gboolean Taken(const AtspiDeviceEvent* K) {
    return K->id == 0xFF63 || K->id == 'x';
}

static gboolean OnKey(AtspiDeviceEvent* K, void* Data) {
    if (K->type == ATSPI_KEY_PRESSED_EVENT) {
        TEvent* R = g_new0(TEvent, 1);
        R->Type = g_strdup("key");
        R->Role = g_strdup_printf("%#x", (unsigned)K->id);
        R->Name = g_strdup(K->event_string);
        R->Detail1 = Taken(K);
        g_ptr_array_add(Events, R);
    }
    return Taken(K);
}

static void OnChildEnded(GPid Pid, gint Status, gpointer Data) {
    ChildEnded = TRUE;
    ChildStatus = Status;
    g_spawn_close_pid(Pid);
}

static gboolean Expired(void) {
    return g_get_monotonic_time() > Deadline;
}

/* Lets the bus deliver for a while. */
static void Pump(void) {
    for (int i = 0; i < 20 && g_main_context_iteration(NULL, FALSE); ++i) {
    }
    g_usleep(20000);
}

static void GiveUp(const char* What) {
    fprintf(Out, "timed out waiting for %s\n", What);
    if (!ChildEnded) kill(Child, SIGTERM);
    exit(1);
}

static gchar* StatesText(AtspiAccessible* A) {
    AtspiStateSet* Set = atspi_accessible_get_state_set(A);
    GArray* States = atspi_state_set_get_states(Set);
    GEnumClass* Names = g_type_class_ref(ATSPI_TYPE_STATE_TYPE);
    GString* Out = g_string_new("");
    for (guint i = 0; i < States->len; ++i) {
        GEnumValue* V = g_enum_get_value(Names, g_array_index(States, AtspiStateType, i));
        if (Out->len) g_string_append_c(Out, ' ');
        g_string_append(Out, V ? V->value_nick : "?");
    }
    g_type_class_unref(Names);
    g_array_free(States, TRUE);
    g_object_unref(Set);
    return g_string_free(Out, FALSE);
}

static void PrintTree(AtspiAccessible* A, int Depth) {
    gchar* Role = atspi_accessible_get_role_name(A, NULL);
    gchar* Name = atspi_accessible_get_name(A, NULL);
    gchar* Description = atspi_accessible_get_description(A, NULL);
    gchar* States = StatesText(A);
    fprintf(Out, "%*s%s \"%s\"", Depth * 2, "", Role, Name ? Name : "");
    if (Description && *Description) fprintf(Out, " - \"%s\"", Description);
    fprintf(Out, " [%s]", States);
    AtspiComponent* C = atspi_accessible_get_component_iface(A);
    if (C) {
        AtspiRect* R = atspi_component_get_extents(C, ATSPI_COORD_TYPE_SCREEN, NULL);
        if (R) fprintf(Out, " %d,%d %dx%d", R->x, R->y, R->width, R->height);
        g_free(R);
        g_object_unref(C);
    }
    AtspiAction* Act = atspi_accessible_get_action_iface(A);
    if (Act) {
        gint N = atspi_action_get_n_actions(Act, NULL);
        if (N > 0) fprintf(Out, " actions:");
        for (gint i = 0; i < N; ++i) {
            gchar* An = atspi_action_get_action_name(Act, i, NULL);
            fprintf(Out, " %s", An);
            g_free(An);
        }
        g_object_unref(Act);
    }
    fprintf(Out, "\n");
    g_free(Role);
    g_free(Name);
    g_free(Description);
    g_free(States);
    gint N = atspi_accessible_get_child_count(A, NULL);
    for (gint i = 0; i < N; ++i) {
        AtspiAccessible* Ch = atspi_accessible_get_child_at_index(A, i, NULL);
        if (Ch) {
            PrintTree(Ch, Depth + 1);
            g_object_unref(Ch);
        }
    }
}

/* The first object named Name under A, depth first. */
static AtspiAccessible* Find(AtspiAccessible* A, const char* Name) {
    gchar* N = atspi_accessible_get_name(A, NULL);
    gboolean Match = N && !strcmp(N, Name);
    g_free(N);
    if (Match) return g_object_ref(A);
    gint Count = atspi_accessible_get_child_count(A, NULL);
    for (gint i = 0; i < Count; ++i) {
        AtspiAccessible* Ch = atspi_accessible_get_child_at_index(A, i, NULL);
        AtspiAccessible* Hit = Ch ? Find(Ch, Name) : NULL;
        if (Ch) g_object_unref(Ch);
        if (Hit) return Hit;
    }
    return NULL;
}

static AtspiAccessible* MustFind(AtspiAccessible* App, const char* Name) {
    while (!Expired()) {
        AtspiAccessible* A = Find(App, Name);
        if (A) return A;
        Pump();
    }
    GiveUp(Name);
    return NULL;
}

static void Click(AtspiAccessible* App, const char* Name) {
    AtspiAccessible* A = MustFind(App, Name);
    AtspiAction* Act = atspi_accessible_get_action_iface(A);
    if (!Act || !atspi_action_do_action(Act, 0, NULL)) GiveUp("the click to be taken");
    fprintf(Out, "click \"%s\"\n", Name);
    g_object_unref(Act);
    g_object_unref(A);
}

/* Waits for the first event from Seen on that has Type and comes from an object named Name, and
 * prints it. */
static void Await(guint* Seen, const char* Type, const char* Name) {
    gchar* What = g_strdup_printf("%s from \"%s\"", Type, Name);
    for (;;) {
        for (; *Seen < Events->len; ++*Seen) {
            TEvent* E = g_ptr_array_index(Events, *Seen);
            if (!strcmp(E->Type, Type) && !strcmp(E->Name, Name)) {
                fprintf(Out, "event %s %s \"%s\" %d\n", E->Type, E->Role, E->Name, E->Detail1);
                ++*Seen;
                g_free(What);
                return;
            }
        }
        if (Expired()) GiveUp(What);
        Pump();
    }
}

static void FreeEvent(gpointer P) {
    TEvent* E = P;
    g_free(E->Type);
    g_free(E->Role);
    g_free(E->Name);
    g_free(E);
}

int main(int argc, char** argv) {
    Out = stdout;
    if (argc > 2 && !strcmp(argv[1], "--report")) {
        Out = fopen(argv[2], "w");
        if (!Out) {
            perror(argv[2]);
            return 1;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        fprintf(stderr, "usage: a11y_client [--report FILE] SECONDS APPLICATION PROGRAM [ARGUMENT...]\n");
        return 64;
    }
    setvbuf(Out, NULL, _IOLBF, 0);
    Deadline = g_get_monotonic_time() + (gint64)atoi(argv[1]) * G_USEC_PER_SEC;
    const char* AppName = argv[2];
    if (atspi_init() < 0) {
        fprintf(stderr, "a11y_client: no accessibility bus\n");
        return 1;
    }
    Events = g_ptr_array_new_with_free_func(FreeEvent);
    /* Listening before the program starts: it learns of the listeners when it registers. */
    AtspiEventListener* L = atspi_event_listener_new(OnEvent, NULL, NULL);
    const char* Types[] = {"object:property-change:accessible-name", "object:state-changed:focused",
                           "window:activate", "window:deactivate"};
    for (size_t i = 0; i < G_N_ELEMENTS(Types); ++i)
        atspi_event_listener_register(L, Types[i], NULL);
    AtspiDeviceListener* Keys = atspi_device_listener_new(OnKey, NULL, NULL);
    atspi_register_keystroke_listener(Keys, NULL, 0,
                                      (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT),
                                      ATSPI_KEYLISTENER_SYNCHRONOUS | ATSPI_KEYLISTENER_CANCONSUME, NULL);

    GError* Err = NULL;
    if (!g_spawn_async(NULL, argv + 3, NULL, G_SPAWN_DO_NOT_REAP_CHILD, NULL, NULL, &Child, &Err)) {
        fprintf(stderr, "a11y_client: %s\n", Err->message);
        return 1;
    }
    g_child_watch_add(Child, OnChildEnded, NULL);

    /* The program, once its window is on the bus. */
    AtspiAccessible* App = NULL;
    while (!App && !Expired()) {
        AtspiAccessible* Desktop = atspi_get_desktop(0);
        gint N = atspi_accessible_get_child_count(Desktop, NULL);
        for (gint i = 0; i < N && !App; ++i) {
            AtspiAccessible* A = atspi_accessible_get_child_at_index(Desktop, i, NULL);
            gchar* Name = A ? atspi_accessible_get_name(A, NULL) : NULL;
            if (Name && !strcmp(Name, AppName) && atspi_accessible_get_child_count(A, NULL) > 0)
                App = g_object_ref(A);
            g_free(Name);
            if (A) g_object_unref(A);
        }
        g_object_unref(Desktop);
        if (!App) Pump();
    }
    if (!App) {
        fprintf(Out, "not found\n");
        if (!ChildEnded) kill(Child, SIGTERM);
        return 2;
    }
    gchar* Toolkit = atspi_accessible_get_toolkit_name(App, NULL);
    fprintf(Out, "toolkit %s\n", Toolkit);
    g_free(Toolkit);
    PrintTree(App, 0);

    guint Seen = 0;
    /* Keys typed into the window: the reader takes Insert, Space presses the focused button. The
     * reader answers them while they wait, so the typing runs beside. */
    gchar* Typing[] = {"xdotool", "mousemove", "300", "200", "key", "Insert", "x", "space", NULL};
    if (!g_spawn_async(NULL, Typing, NULL, G_SPAWN_SEARCH_PATH, NULL, NULL, NULL, NULL)) GiveUp("xdotool");
    Await(&Seen, "key", "Insert");
    Await(&Seen, "key", "x");
    Await(&Seen, "key", " ");
    Await(&Seen, "object:property-change:accessible-name", "Status: renamed 1");
    for (guint i = 0; i < Events->len; ++i)
        if (g_str_has_suffix(((TEvent*)g_ptr_array_index(Events, i))->Name, "reached the window"))
            fprintf(Out, "%s\n", ((TEvent*)g_ptr_array_index(Events, i))->Name);

    Click(App, "Rename");
    Await(&Seen, "object:property-change:accessible-name", "Status: renamed 2");

    AtspiAccessible* Open = MustFind(App, "Open dialog");
    AtspiComponent* C = atspi_accessible_get_component_iface(Open);
    if (!C || !atspi_component_grab_focus(C, NULL)) GiveUp("the focus to be taken");
    fprintf(Out, "focus \"Open dialog\"\n");
    g_object_unref(C);
    g_object_unref(Open);
    Await(&Seen, "object:state-changed:focused", "Open dialog");

    /* The dialog runs its own loop: the program must answer from inside it too. */
    Click(App, "Open dialog");
    Await(&Seen, "window:activate", "A dialog");
    Await(&Seen, "object:state-changed:focused", "Close");
    AtspiAccessible* Dialog = MustFind(App, "A dialog");
    PrintTree(Dialog, 0);
    g_object_unref(Dialog);
    Click(App, "Close");
    Await(&Seen, "window:activate", "Accessibility test");

    Click(App, "Quit");
    while (!ChildEnded && !Expired())
        Pump();
    if (!ChildEnded) GiveUp("the program to end");
    fprintf(Out, "ended %s\n", WIFEXITED(ChildStatus) && WEXITSTATUS(ChildStatus) == 0 ? "well" : "badly");
    g_object_unref(App);
    atspi_deregister_keystroke_listener(
        Keys, NULL, 0, (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT), NULL);
    g_object_unref(Keys);
    atspi_event_listener_deregister(L, Types[0], NULL);
    g_object_unref(L);
    g_ptr_array_free(Events, TRUE);
    return ChildEnded && WIFEXITED(ChildStatus) && WEXITSTATUS(ChildStatus) == 0 ? 0 : 1;
}
